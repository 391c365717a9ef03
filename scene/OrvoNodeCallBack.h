#pragma once

#include <QSharedPointer>
#include <QString>

class OrvoNode;
class OrvoNodeVistor;

// Work attached to a node and run by the update traversal.
class OrvoNodeCallBack
{
public:
    OrvoNodeCallBack();
    virtual ~OrvoNodeCallBack();

    virtual void operator()(OrvoNode* node, OrvoNodeVistor* nv) = 0;

    // Runs the callback, then carries the visitor on from the node in its mode.
    void run(OrvoNode* node, OrvoNodeVistor* nv);

    const QSharedPointer<OrvoNodeCallBack>& getNestedCallback() const { return m_nestedCallback; }
    void setNestedCallback(const QSharedPointer<OrvoNodeCallBack>& cb) { m_nestedCallback = cb; }
    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

private:
    QSharedPointer<OrvoNodeCallBack> m_nestedCallback;
    QString m_name;
};
