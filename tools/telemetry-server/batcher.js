// Events wait here to be written together: one batch per turn of the event loop, or,
// while a batch is being written, all that came meanwhile in the next one. Each event is
// acknowledged once its batch has committed; a batch that fails is not acknowledged, so
// the client sends its queued messages again.
'use strict';

const MAX_BATCH = 5000;

class Batcher {
  constructor(store, logError, ackFields) {
    this.store = store;
    this.logError = logError;
    this.ackFields = ackFields;
    this.waiting = [];
    this.writing = null;  // the promise of the batch being written
    this.scheduled = false;
    this.added = 0;  // events added, and events whose batch has been written (or failed)
    this.done = 0;
  }

  add(item) {
    this.added++;
    this.waiting.push(item);
    if (!this.scheduled && !this.writing) {
      this.scheduled = true;
      setImmediate(() => {
        this.scheduled = false;
        this.run();
      });
    }
  }

  run() {
    if (this.writing || this.waiting.length === 0) return this.writing || Promise.resolve();
    const items = this.waiting.splice(0, MAX_BATCH);
    this.writing = this.store.storeEvents(items).then(() => {
      const fields = this.ackFields();
      for (const { ack } of items) if (ack) ack(fields);
    }, (e) => {
      this.logError('error in writing events:', String(e && e.message || e), `(${items.length} not acknowledged)`);
    }).finally(() => {
      this.writing = null;
      this.done += items.length;
      if (this.waiting.length > 0) this.run();
    });
    return this.writing;
  }

  // Writes everything waiting now (an admin request sees what was acknowledged before it).
  async flush() {
    const upTo = this.added;
    while (this.done < upTo) await this.run();
  }
}

module.exports = { Batcher };
