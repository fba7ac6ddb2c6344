/*
 * Constructor and destructor do nothing here; m_name stays empty.
 */
#include "widgets/PrivateQtRegistry.h"

PrivateQtRegistry::PrivateQtRegistry() = default;

PrivateQtRegistry::~PrivateQtRegistry() = default;
