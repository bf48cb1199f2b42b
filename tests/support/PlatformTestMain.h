#pragma once

#include "platform/ui/Application.h"

// The platform application that the test program's environment created.
CPlatformApplication& TestPlatform();
