#include "gui/resources.h"

#include <QtGlobal>

void initResources() {
    // Without this reference the linker leaves the resources of a static library out.
    Q_INIT_RESOURCE(rux);
}
