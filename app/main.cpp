#include "quorlview.h"

wxIMPLEMENT_APP(quorlview);
