// The peers of the win32 backend, made by kind of control.
#pragma once

#include <memory>

#include "ui/control.h"
#include "ui/win32/window_peer.h"

namespace ui::win32 {

// Forms, panels, group boxes, notebooks and pages, the gradient panel; null
// for other kinds.
std::unique_ptr<Peer> MakeContainerPeer(Win32Backend& backend, Control& control);
// Labels, buttons, lists, text, progress, timer, pictures, folder edit; null
// for other kinds.
std::unique_ptr<Peer> MakeControlPeer(Win32Backend& backend, Control& control);

}  // namespace ui::win32
