/*
 * Defines a view method whose empty body leaves the view unchanged.
 */
#include "app/CTORV_SiView.h"

void CTORV_SiView::RemoveRepeatedFactors() {}
