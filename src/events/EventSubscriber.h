#pragma once
// EventSubscriber: what a consumer of the event stream implements. How to write one:
//
// 1. A consumer that needs the monitor's state or must keep the seed's order (a view of
//    the screen, a counter the status area shows) runs on the reader thread: derive from
//    EventSubscriber, override the On... calls you want (the others do nothing), and
//    subscribe it before the reader starts:
//
//        class Counter : public EventSubscriber {
//          void OnFrame(const FrameEvent& frame) override { ++frames_; }
//        };
//        bus.Subscribe(counter);   // told in the order of subscription
//
//    It is called on the reader thread with the monitor lock held, for every event, at
//    the time it happens. It must be quick and must never wait (no socket, no disk that
//    may hang): anything that talks to the outside is a queued consumer.
//
// 2. A consumer that talks to the outside (a file, a socket, a database) runs on a
//    thread of its own behind a bounded queue: derive from QueuedConsumer<Item>
//    (QueuedConsumer.h). On the reader thread it turns each event it wants into an Item
//    (ItemOf...: copy what you need; the event's views end with the call), and on its
//    own thread it gets the items in order (Consume). The queue's full rule is the same
//    for every such consumer; see QueuedConsumer.h.
//
// Events (Events.h, heard/HeardEvents.h) are views valid during the call. A frame's
// layers are decoded at the first FrameEvent::Layers() of any consumer, once for all;
// a consumer that does not need them should not ask.

#include "events/Events.h"

namespace qw {

class EventSubscriber {
 public:
  virtual ~EventSubscriber() = default;
  // Every frame received, before any display switch or search can hide it.
  virtual void OnFrame(const FrameEvent& event) { (void)event; }
  // Every frame a source received malformed.
  virtual void OnMalformed(const MalformedEvent& event) { (void)event; }
  // A station of the heard list that a frame created or changed.
  virtual void OnStation(const StationEvent& event) { (void)event; }
  // A minute of the channel load that has ended (the first frame of a later minute came).
  virtual void OnLoadMinute(const LoadMinuteEvent& event) { (void)event; }
  // A connection that the spy table began or ended to follow.
  virtual void OnLink(const LinkEvent& event) { (void)event; }
  // A line for the user.
  virtual void OnNotice(const NoticeEvent& event) { (void)event; }
};

}  // namespace qw
