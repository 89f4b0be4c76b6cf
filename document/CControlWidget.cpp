/*
 * The abstract widget's constructor passes its parent item to QQuickItem.
 */
#include "CControlWidget.h"

CControlWidget::CControlWidget(QQuickItem* parent)
    : QQuickItem(parent)
{
}

CControlWidget::~CControlWidget() = default;
