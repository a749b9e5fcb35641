/*
 * Ties four data field names to the float stats of a car, each 0 unless set.
 */
#include "game/flow/CarInfo.h"

#include "engine/data/Describer.h"

namespace hh {

void CarInfo::describe(Describer<CarInfo>& d) {
    d.field("speed", &CarInfo::speed)
        .field("acceleration", &CarInfo::acceleration)
        .field("brakes", &CarInfo::brakes)
        .field("grip", &CarInfo::grip);
}

}  // namespace hh
