/*
 * Defines two view methods: one does nothing, the other returns 0.
 */
#include "app/CTORV_SiView.h"

void CTORV_SiView::RemoveSubsumedRowSets() {}

int CTORV_SiView::IsRowSetContained() { return 0; }
