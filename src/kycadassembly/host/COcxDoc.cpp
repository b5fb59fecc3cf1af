#include "COcxDoc.h"

COcxDoc::~COcxDoc() = default;
