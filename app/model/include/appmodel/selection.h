#pragma once
// What the shell calls: choosing the sources and running the combine on them.

#include <string>

#include "appmodel/app_state.h"
#include "appmodel/combine_state.h"
#include "appmodel/notice.h"
#include "platform/platform.h"

// Prepares the open-file dialog that every chooseSources reuses.
void initOpenDialog(CombineState& state, WindowHandle owner);

// Runs the open-file dialog, starting in the nearest existing ancestor of dataDirectory (which is
// shortened to it). A confirmed choice whose names take more room than the dialog's answer has
// comes back as ChoiceBufferTooSmall.
FileChoice chooseSources(CombineState& state, WindowHandle owner);

// What a step of the selection came to, and the boxes it leaves its caller to show, in order.
struct SelectionResult {
    int status = 0;
    Notices notices;
};

// The Open command: a new selection, described, checked and given its option table; the
// chosen file title goes to app.fileTitle and the title bar of the owner.
// Status 0 when a selection stands, -1 when the selection is empty afterwards.
SelectionResult openSources(AppState& app, CombineState& state, WindowHandle owner);

// Describes every path of the selection into sources. Status 1 when they can be combined, 0 when
// they cannot (the reason and "Files not compatible."), -1 when a file cannot be read (one box).
SelectionResult checkSelection(CombineState& state);

// Fills the record from the file's header. Status 1 on success, 0 with the library's message
// for the file, which names it.
SelectionResult describeSource(SourceFile& source, const std::string& path);

// Forgets the selection; dataDirectory stays for the next open dialog. What the option table
// rebuilt for no file leaves to show.
Notices releaseSelection(CombineState& state);
