#pragma once

#include <QSharedPointer>
#include <QString>

class OrvoSampler;
class OrvoTarget;

// One animated value of an animation: samples its keys and blends them into
// the target it is linked to. The target name picks the update callback that
// links it; the name picks the value within that callback.
class OrvoChannel
{
public:
    OrvoChannel();
    virtual ~OrvoChannel();

    virtual void update(double time, float weight, int priority) = 0;
    virtual void reset() = 0;
    virtual QSharedPointer<OrvoTarget> getTarget() const = 0;
    // True when the target was taken as given (a null target included).
    virtual bool setTarget(const QSharedPointer<OrvoTarget>& target) = 0;
    virtual OrvoSampler* getSampler() const = 0;
    virtual double getStartTime() const = 0;
    virtual double getEndTime() const = 0;

    void setName(const QString& name) { m_name = name; }
    QString getName() const { return m_name; }
    void setTargetName(const QString& name) { m_targetName = name; }
    QString getTargetName() const { return m_targetName; }

private:
    QString m_name;
    QString m_targetName;
};

using spOrvoChannel = QSharedPointer<OrvoChannel>;
