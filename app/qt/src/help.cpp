/*
 * Registers the help resource before giving out its document's address.
 */
#include "app/help.h"

#include "app/main_window.h"

static void initHelpResource() { Q_INIT_RESOURCE(help); }

QString helpDocumentUrl() {
    initHelpResource();
    return QString::fromUtf8(kHelpDocument);
}
