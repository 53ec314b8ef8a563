// The option dialog of a two-file selection as the desktop program presets it, run until it is
// closed. The argument is the page shown first (1 to 3). For the pictures under Wine.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "appmodel/option_table.h"
#include "paramdlg_win32/parameter_dialog.h"

namespace {

SelectedFile source(const char* baseName, int32_t sweeps) {
    SelectedFile file;
    file.path = std::string("C:\\data\\") + baseName + ".abf";
    file.baseName = baseName;
    file.channelCount = 1;
    file.sweepTotal = sweeps;
    std::snprintf(file.sweepList.data(), file.sweepList.size(), "1..%d", sweeps);
    return file;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    const int page =
        std::max(1, std::min(3, static_cast<int>(std::wcstol(commandLine, nullptr, 10))));
    SelectedFile files[2] = {source("cell1", 12), source("cell2", 20)};
    CombineOptions options;
    options.fileCount = 2;
    options.files = files;
    OptionTable table;
    DialogSpec spec;
    spec.fontName = "comic sans ms";
    spec.caption = "SweepMix";
    spec.fontSize = 13;
    spec.left = 70;
    spec.top = 10;
    spec.width = static_cast<int32_t>(13 / 13.1 * 240);
    spec.height = static_cast<int32_t>(13 / 13.1 * 260);
    spec.hasGoButton = 1;
    spec.goEndsDialog = 1;
    spec.onGo = [](WindowHandle) { return 0; };
    spec.hasOpenButton = 1;
    spec.openEndsDialog = 1;
    spec.onOpen = [](WindowHandle) { return 0; };
    spec.mainWindowMode = 'N';
    buildOptionTable(spec, options, table);
    spec.currentPage = static_cast<uint8_t>(page - 1);
    runParameterDialog(kNoWindow, spec);
    return spec.exitCode;
}
