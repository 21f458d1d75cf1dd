#include "core/Helper.h"
#include "widgets/Kit.h"

#include <QtCore/QObject>
#include <QtWidgets/QWidget>
