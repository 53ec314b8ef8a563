/*
 * Resets a set of options to the defaults of its type.
 */
#include "combine/options.h"

void setDefaultOptions(CombineOptions& options) { options = CombineOptions{}; }
