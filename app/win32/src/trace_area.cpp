#include "trace_area.h"

void paintTraceArea(HDC dc, const RECT& area) {
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
}
