/*
 * Gives the header's extern weights their single definition.
 */
#include "plugins/zugwerk/EvaluationWeights.h"

namespace zugwerk {

// Starting values come from the struct's member initialisers.
EvaluationWeights Weights;

}  // namespace zugwerk
