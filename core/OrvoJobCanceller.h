#pragma once

// Implemented by the owner of the running jobs: the progress bar's cancel
// button asks it to stop every one of them. It must not wait for them to end.
class OrvoJobCanceller
{
public:
    virtual ~OrvoJobCanceller() = default;
    virtual void cancelAllJobs() = 0;
};
