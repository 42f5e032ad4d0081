/*
 * Calls each procedure family's register_procedures in turn, so a single call fills the registry
 * with every procedure name.
 */
#include "domain/procedures.h"

#include "domain/me/procedures.h"
#include "domain/notifications/procedures.h"
#include "domain/organizations/procedures.h"
#include "domain/prices/procedures.h"
#include "domain/reports/procedures.h"
#include "domain/shifts/procedures.h"
#include "domain/stations/procedures.h"

namespace tankora::domain {

// Every family adds its names to the same registry passed in.
void register_all(rpc::registry& procedures) {
  me::register_procedures(procedures);
  notifications::register_procedures(procedures);
  organizations::register_procedures(procedures);
  stations::register_procedures(procedures);
  prices::register_procedures(procedures);
  shifts::register_procedures(procedures);
  reports::register_procedures(procedures);
}

}  // namespace tankora::domain
