/*
 * Keeps one shared copy of the dialogs' services; references handed out earlier see a later
 * replacement.
 */
#include "dialogs/Commands.h"

namespace {

CDialogServices services;

}  // namespace

void SetDialogServices(const CDialogServices& newServices) {
    services = newServices;
}

const CDialogServices& DialogServices() {
    return services;
}
