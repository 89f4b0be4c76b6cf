#include "CControlWidgetFactory.h"

CControlWidgetFactory::~CControlWidgetFactory() = default;
