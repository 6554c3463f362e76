// The shared header and what the widget tiers (libraries linking Qt Widgets) include in nearly
// every batch; parsed once per build.
#pragma once
#include "velmo_pch.h"

#include <cmath>
#include <span>
#include <thread>

#include <QApplication>
#include <QChar>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSet>
#include <QSize>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
