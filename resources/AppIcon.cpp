#include "AppIcon.h"

#include <array>

// Q_INIT_RESOURCE cannot stand inside a namespace, hence this small free helper.
static void initIconsQrc() {
    Q_INIT_RESOURCE(icons);
}

void initIconResources() {
    static const bool done = (initIconsQrc(), true);
    (void)done;
}

QIcon appIcon() {
    initIconResources();
    QIcon icon;
    for (int size : std::array{16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tilewright-%1.png").arg(size), QSize(size, size));
    return icon;
}
