#include "shell/ProgramIcon.h"

// Resources of a static library must be registered by hand before use.
static void registerIconResources() { Q_INIT_RESOURCE(tavrin); }

namespace tavrin {

QIcon programIcon()
{
    static const bool registered = (registerIconResources(), true);
    Q_UNUSED(registered);
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/tavrin/icons/tavrin-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace tavrin
