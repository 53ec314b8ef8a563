#pragma once
// Item values in profile files: parameter files the user reads and saves, the dialog's backup
// file, and the "Parameters" section of the settings file. One key per item, named by its
// label; the value is the item's text form.

#include <string>
#include <string_view>
#include <vector>

#include "paramdlg/dialog_spec.h"
#include "paramdlg/trim_path.h"
#include "platform/platform.h"
#include "platform/profile.h"

inline constexpr char kParameterSection[] = "Parameters";

// Writes every item of the table (all pages) in one replacement of the file; the number of keys
// written, 0 when the file could not be written (it is then left as it was).
int writeParameters(std::string_view section, const DialogSpec& spec, const std::string& file);
// The keys writeParameters writes, in table order, for callers that write more keys with them.
std::vector<ProfileSetting> parameterSettings(std::string_view section, const DialogSpec& spec);
// Reads every item from the section; a missing or empty key keeps the item's own text form.
// Each value is checked as if it were typed; one that fails keeps the item as it was, and a
// line "key=value why; kept old." goes to resets when given. Returns the number of items.
int readParameters(std::string_view section, DialogSpec& spec, const std::string& file,
                   std::vector<std::string>* resets = nullptr);
// The same for the items of one page only.
int readPageParameters(std::string_view section, DialogSpec& spec, const std::string& file,
                       uint32_t page, std::vector<std::string>* resets = nullptr);
// One warning box, "Parameter Error", listing the lines of readParameters; none when empty.
void reportResets(WindowHandle owner, const std::string& file,
                  const std::vector<std::string>& resets);

// Builds the parameter-file filter and dialog settings into the description and creates its
// parameter directory ("Could not create parameter file space" when a parent is missing).
void prepareParameterFiles(WindowHandle owner, DialogSpec& spec);
// Lets the user pick an existing parameter file and reads it; fileName becomes its title
// without extension and the caption is updated. A cancel changes nothing. Returns 0.
int readParameterFile(WindowHandle owner, DialogSpec& spec);
// Lets the user pick a file name (fileName offered) and writes the values to it. Returns 0.
int saveParameterFile(WindowHandle owner, DialogSpec& spec);

// Profile helpers of the settings file.
int writeProfileFlag(std::string_view section, std::string_view key, int flag,
                     const std::string& file);
int readProfileInt(std::string_view section, std::string_view key, int defaultValue,
                   const std::string& file);
int writeProfileInt(std::string_view section, std::string_view key, int value,
                    const std::string& file);
// First character of the value; the default when the key is missing, NUL when it is empty.
char readProfileChar(std::string_view section, std::string_view key, char defaultChar,
                     const std::string& file);
int writeProfileChar(std::string_view section, std::string_view key, char c,
                     const std::string& file);
