#pragma once

// The width class of the main window's content, ordered from narrowest to widest.
enum class LayoutClass { phone, narrow, medium, wide };

namespace LayoutClasses {

// phone below 560, narrow below 800, medium below 1100, wide from 1100 (logical pixels).
LayoutClass forWidth(double width);

} // namespace LayoutClasses
