#include "MessageDef.h"

MessageDef::MessageDef() = default;

MessageDef &objMessageDef()
{
    static MessageDef instance;
    return instance;
}
