#include "Error.h"

namespace platform {

Error::Error(long number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_what(m_description.toUtf8())
{
}

QString describe(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace platform
