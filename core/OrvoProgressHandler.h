#pragma once

#include <QObject>
#include <QString>

// Progress interface of long jobs. The job sets title, stage and stageCount
// directly and reports from whichever thread runs it.
class OrvoProgressHandler : public QObject
{
    Q_OBJECT
public:
    explicit OrvoProgressHandler(QObject* parent = nullptr);
    ~OrvoProgressHandler() override;

    // Fraction 0..1 of the whole job.
    virtual void setProgress(float fraction) = 0;
    // Fraction 0..1 of the current stage; does nothing while stageCount < 1.
    virtual void setStageProgress(float fraction);
    virtual void showCloseButton(bool show) = 0;
    // Called by a job when it starts a run, before its first report, so that a
    // handler reused after a Cancel knows the new run from the cancelled one.
    virtual void beginRun();

    QString title;
    qint32 stage = 0;       // current stage, counted from 1
    qint32 stageCount = 0;  // 0 ends staged progress
};
