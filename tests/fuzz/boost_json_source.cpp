// Boost.JSON compiled into the fuzz targets (instead of linked), so that its
// parser is instrumented like the code that calls it.
#include <boost/json/src.hpp>
