#include "paramdlg_qt/dialog_font.h"

#include <QFontMetrics>
#include <QString>

#include "paramdlg_qt/dialog_windows.h"

namespace {
// The toolkit's default character height, for a size the font mapper could not take.
constexpr int kDefaultFontSize = 16;
}  // namespace

QFont dialogFont(const DialogSpec& spec) {
    QFont font(QString::fromStdString(spec.fontName ? spec.fontName : ""));
    // The design's typefaces ("MS Sans Serif", "comic sans ms") are rarely installed here; the
    // hint makes fontconfig fall back to the default sans face (DejaVu Sans on Debian) instead
    // of whatever it matches first.
    font.setStyleHint(QFont::SansSerif);
    // The size is the character height (em), not the cell height, as setPixelSize takes it.
    font.setPixelSize(spec.fontSize > 0 ? spec.fontSize : kDefaultFontSize);
    return font;
}

QSize measureText(const DialogSpec& spec, std::string_view text) {
    QFontMetrics metrics(spec.windows ? spec.windows->font : dialogFont(spec));
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return {metrics.horizontalAdvance(s), metrics.height()};
}

QWidget* dialogControl(const DialogSpec& spec, int id) {
    if (!spec.windows) return nullptr;
    auto it = spec.windows->controls.find(id);
    return it == spec.windows->controls.end() ? nullptr : it->second.data();
}
