/*
 * Defines the sink's virtual destructor out of line, in this library.
 */
#include "qoronline/PropertyChangeSink.h"

PropertyChangeSink::~PropertyChangeSink() = default;
