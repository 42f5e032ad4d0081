#pragma once
#include "rpc/procedure.h"

namespace tankora::domain::notifications {

// notification.unreadCount, notification.list, notification.markRead,
// notification.markAllRead: the caller's own notifications only.
void register_procedures(rpc::registry& procedures);

}  // namespace tankora::domain::notifications
