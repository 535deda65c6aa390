#pragma once
#include <QStringList>

// The checklist's 29 tasks, in order.
QStringList ItensDoChecklist();
