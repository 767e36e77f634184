// One process's part of a run of gravity-batch-mpi: the pass driver that splits the targets of
// every evaluation over the ranks of MPI_COMM_WORLD and exchanges the blocks, and the peers of
// the runner (batch/batch_run.h): the ranks agree on the system, rank 0 writes the files.
#pragma once

#include <mpi.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "core/pass_driver.h"

class MpiRun final : public PassDriver, public BatchPeers {
  public:
    // The ranks of comm, whose errors then return to the caller (each is reported and ends
    // the run with MPI_Abort).
    explicit MpiRun(MPI_Comm comm);
    ~MpiRun() override;
    MpiRun(const MpiRun&) = delete;
    MpiRun& operator=(const MpiRun&) = delete;

    // Where this rank's runner writes its messages: on rank 0 standard error, on the others
    // nowhere; until the ranks agree on the system, every rank keeps them too, and rank 0 shows
    // another rank's when its build failed otherwise than rank 0's.
    std::FILE* Messages() const { return messages; }

    int Rank() const { return rank; }
    int Ranks() const { return ranks; }

    // Every rank's arguments, but its --threads (the processes may have different numbers of
    // cores), against rank 0's: an empty string when all are the same, else what differs.
    std::string CompareArguments(int argc, const char* const* argv);
    // The hash of FILE's bytes on every rank against rank 0's (a copy on one node that is not
    // the same file): empty when all are the same or none could read it.
    std::string CompareFile(const std::string& path);

    int Part() const override { return rank; }
    int Parts() const override { return ranks; }
    const std::vector<int>& Split(int first, int last) override;
    int Threads() override;
    void Exchange(const std::vector<int>& bounds, const TargetResults& results) override;

    int Agree(int code) override;
    bool Writes() const override { return rank == 0; }
    // ranks, run_threads, exchange_seconds (rank 0's), exchange_seconds_least (the least of
    // any rank's: the transfers without the waits), exchanges. Every rank calls it.
    void Summarise(Summary& summary) const override;

    double ExchangeSeconds() const { return exchangeSeconds; }

  private:
    // Every rank's threads, gathered on the first call (every rank makes it at the same point
    // of the same pass).
    void GatherWeights();
    // Ends the run when an MPI call failed: the message on standard error, then MPI_Abort.
    void Check(int error, const char* what) const;
    // The texts of every rank, in rank order, on rank 0 (the others get nothing).
    std::vector<std::string> GatherTexts(const std::string& text) const;

    MPI_Comm comm;
    // The stream of Messages(): written to standard error on rank 0, kept while `keeping`.
    static ssize_t WriteMessages(void* self, const char* data, size_t size);
    std::FILE* messages = nullptr;
    std::string kept;
    bool keeping = true;
    int rank = 0, ranks = 1;
    std::vector<int> weights; // threads of each rank; empty until first needed
    int totalThreads = 0;
    std::vector<int> bounds;         // ranks + 1 boundaries of the split under way
    std::vector<int> counts, starts; // bytes of each rank's block in `packed`, and where it starts
    std::vector<char> packed;        // every rank's block of the exchange under way
    double exchangeSeconds = 0.0;    // s spent in the exchanges, waiting for the others included
    int64_t exchanges = 0;
};
