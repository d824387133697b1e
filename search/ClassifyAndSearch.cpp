/*
 * Defines an empty search step and a row test returning 0.
 */
#include "app/CTORV_SiView.h"

void CTORV_SiView::ClassifyAndSearch() {}

int CTORV_SiView::MatchesNonTargetRow(int) { return 0; }
