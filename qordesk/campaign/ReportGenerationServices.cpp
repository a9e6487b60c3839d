/*
 * The interface's virtual destructor, defined out of line.
 */
#include "qordesk/campaign/ReportGenerationServices.h"

ReportGenerationServices::~ReportGenerationServices() = default;
