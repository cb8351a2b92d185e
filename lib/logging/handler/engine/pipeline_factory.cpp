#include "lib/logging/handler/engine/pipeline_factory.h"

namespace direra::vexa {

StandardPipelineFactory& StandardPipelineFactory::instance() {
  static StandardPipelineFactory factory;
  return factory;
}

}  // namespace direra::vexa
