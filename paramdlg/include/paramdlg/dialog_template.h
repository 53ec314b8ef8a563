#pragma once
// The in-memory dialog template the Windows dialog manager builds a dialog from: a header and
// item records in the Win32 in-memory layout (little-endian, 16-bit words, UTF-16 texts, records
// aligned to 4 bytes), written into one zero-filled block of 8192 bytes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "paramdlg/dialog_layout.h"

inline constexpr std::size_t kTemplateSize = 8192;

using TemplateBlock = std::array<uint8_t, kTemplateSize>;

// The layout as template bytes. The header counts createdCount records; every control of the
// layout is written. What would run past the block is left out.
TemplateBlock serializeTemplate(const DialogLayout& layout);

// serializeTemplate(buildDialogLayout(spec, textHeight)).
TemplateBlock buildDialogTemplate(DialogSpec& spec, uint32_t textHeight);

// A text as the template holds it: each code page 1252 byte as one UTF-16 unit, up to the
// first NUL.
std::u16string templateText(std::string_view text);
