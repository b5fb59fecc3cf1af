#include "fileformat/KyFileObject.h"

KyFileObject::~KyFileObject() = default;
