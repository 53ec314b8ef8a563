#pragma once
// The controls of the page shown and the transfer of their state into the item values. All act
// on the running dialog of the description (spec.windows).

#include <cstddef>
#include <cstdint>

#include "paramdlg/dialog_spec.h"
#include "paramdlg/page_plan.h"

// Where page currentPage goes on the tab control, or on the dialog without one.
PagePlan planShownPage(DialogSpec& spec);

// Creates the controls of page currentPage and raises contentBottom; 1 when a control could not
// be created, else 0.
int buildPage(DialogSpec& spec);
// Destroys the page's controls and hides every choice group; 0.
int destroyPage(DialogSpec& spec);
// Copies the page's controls into the item values without checking them; 0.
int readBackPage(DialogSpec& spec);
// Sets target to the option character of the checked radio button of choice group g (unchanged
// when none is checked); returns g + 1.
int readChoiceGroup(DialogSpec& spec, int g, char& target, std::size_t itemIndex);
