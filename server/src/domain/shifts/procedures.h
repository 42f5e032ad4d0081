#pragma once
#include "rpc/procedure.h"

namespace tankora::domain::shifts {

// Indices and volumes are litres (numbers, up to three decimals; kept as whole
// millilitres), amounts whole FCFA, instants ISO 8601 texts. Every answer is
// limited to the caller's organization and stations; a shift or pump out of
// reach behaves like an unknown one (NOT_FOUND, or null for getById).
//
// Field work, for pompist, cashier, shift_supervisor, station_manager,
// regional_manager and proprietor (the primary role):
//   shift.open   {pumpId, employeeId?, nozzleReadings: [{nozzleId, startIndex}]}
//                -> the shift as shift.getById. One reading per nozzle of the
//                pump; employeeId (default: the caller) must work shifts at the
//                station, and naming someone else needs shift_supervisor or
//                above. Refused: a pump with an open shift (CONFLICT), a start
//                index below the nozzle's last end index, a fuel without a
//                price in force. A start index more than 50 L above the last
//                end index raises a `gap` discrepancy.
//   shift.close  {shiftId, nozzleReadings: [{nozzleId, endIndex}], countedCash,
//                mobileMoneyAmount?=0, cardAmount?=0, otherPaymentAmount?=0,
//                notes?, tankDips?: [{tankId, openingVolume, closingVolume}]}
//                -> the shift as shift.getById. A pompist or cashier closes only
//                a shift they work. Raises `volume` (dip change against litres
//                sold beyond 50 L) and `monetary` (cash variance beyond the
//                organization's tolerance) discrepancies.
// Reading, for canViewShifts:
//   shift.list    {status?: open|closed|closed_zero_sales, limit?=50, offset?=0}
//                 -> {items: [{id, status, startedAt, endedAt, totalLitersSold,
//                 totalRevenue, isCorrected, stationId, stationName, pumpId,
//                 pumpLabel, employeeId, employeeName}], total}; newest first
//   shift.getById {id} -> {id, status, startedAt, endedAt, totalLitersSold,
//                 totalRevenue, isCorrected, correctionNote, stationId,
//                 stationName, pumpId, pumpLabel, employeeId, employeeName,
//                 nozzleReadings: [{id, nozzleId, fuelType, startIndex, endIndex,
//                 litersSold, pricePerLiter, revenue}], expectedCash, countedCash,
//                 cashVariance, mobileMoneyAmount, cardAmount, otherPaymentAmount,
//                 cashReconciliationNotes, gapDiscrepancies: [{id, nozzleId,
//                 status, expectedIndex, actualIndex, gapLiters}],
//                 volumeDiscrepancies: [{id, status, tankId, fuelType,
//                 expectedVolume, actualVolume, difference}]} or null
// Correcting, for station_manager, regional_manager and proprietor:
//   shift.correct {shiftId, nozzleReadings: [{nozzleId, correctedEndIndex}],
//                 reason} -> the shift as shift.getById. Once, for a closed
//                 shift, within 48 hours of its end (PRECONDITION_FAILED
//                 otherwise).
void register_procedures(rpc::registry& procedures);

}  // namespace tankora::domain::shifts
