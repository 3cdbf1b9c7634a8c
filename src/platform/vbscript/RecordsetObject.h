#pragma once

#include "Value.h"

#include "platform/Recordset.h"

#include <memory>

namespace platform::vbscript {

// The record set a formula gets as Lab, on the row it was handed on: Lab("Col"), Lab(0),
// Lab.Fields("Col"), Lab.Fields(0).Value, Lab.Fields.Count, Lab("Col").Name. Read only.
class RecordsetObject : public Object {
public:
    explicit RecordsetObject(Recordset rs);
    Value call(const Values &args) override;
    Value member(const QString &name, const Values &args) override;
    Value value() override;

private:
    std::shared_ptr<const Recordset> m_rs;
};

} // namespace platform::vbscript
