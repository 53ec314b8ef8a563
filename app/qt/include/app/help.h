#pragma once
// The help document ships inside the program as a Qt resource.

#include <QString>

// Makes the resource available (it lives in a static library) and gives its address.
QString helpDocumentUrl();
