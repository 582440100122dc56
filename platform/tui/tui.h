#pragma once
// The whole toolkit.
#include "platform/tui/app.h"
#include "platform/tui/collections.h"
#include "platform/tui/dialogs.h"
#include "platform/tui/events.h"
#include "platform/tui/geometry.h"
#include "platform/tui/menus.h"
#include "platform/tui/palette.h"
#include "platform/tui/validate.h"
#include "platform/tui/views.h"
