// Windows placed at the centre of the screen: the whole window, its frame and title bar
// included. A window manager tells a window's frame only once it has framed the window,
// after it shows, sometimes only after its first exposure; so a window is placed by the
// frame that the last window of its kind (fixed size or sizeable, or else of the other
// kind) was given, and placed again once its own frame is known if that turns out
// different. Without a window manager the frame is empty and the client area itself is
// centred.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

// The frame around a window as the window system tells it; empty before the window
// manager has framed the window. Tests stand in for a window manager's timing.
using TFrameReport = std::function<QMargins(const QWidget* window)>;
void SetFrameReport(TFrameReport report);  // an empty one: the window system's own

// Centres the window's frame on the available area of its screen; call it before the
// window shows or from its show event.
void CentreOnScreen(QWidget* window);

// The frame that the window has, or is expected to get when it shows.
QMargins ExpectedFrame(const QWidget* window);

// The top-left corner of a client area of this size whose frame of these margins is
// centred on the area; of an odd pixel left over, the right and lower margin take it.
// A frame larger than the area keeps its top-left corner inside the area, so that
// the title bar stays reachable.
QPoint CentredClientPos(const QRect& area, const QSize& client, const QMargins& frame);
