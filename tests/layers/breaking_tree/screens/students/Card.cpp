// Keeps the screens rule through its own header's bare Qt widget include.
#include "Card.h"
