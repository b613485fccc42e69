#include "Velcor.h"
