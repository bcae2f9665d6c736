"""Recordings of a world for the replay viewer (tools/replay-page turns one into a web page)."""
import os

from . import capi


class Recorder:
    """A recording in progress, made by World.record. The world records a step into it after
    each World.step by itself; stop() (or leaving a with block, or closing the world) finishes
    the file."""

    def __init__(self, world, path, contacts):
        self.world = world
        self.path = os.fspath(path)
        options = capi.ZO_RECORD_CONTACTS if contacts else 0
        self._handle = capi.ZoRecorder_Start(world.handle, os.fsencode(self.path), options)
        if not self._handle:
            raise OSError("cannot record into {}: the file cannot be opened for writing".format(self.path))
        self._written = True  # until a step fails to be written

    @property
    def handle(self):
        """The ZoRecorder pointer, for calls through zophysics.capi."""
        if self._handle is None:
            raise RuntimeError("the recording was stopped")
        return self._handle

    @property
    def steps(self):
        """How many steps have been recorded."""
        return capi.ZoRecorder_GetNumSteps(self.handle)

    def _record_step(self, dt):
        if not capi.ZoRecorder_RecordStep(self.handle, dt):
            self._written = False

    def stop(self):
        """Finishes and closes the file; stopping twice does nothing. Raises OSError when the file
        could not be written in full (a full disk, say): the recording then reads as cut short."""
        if self._handle is None:
            return
        handle, self._handle = self._handle, None
        self.world._recorders.remove(self)
        finished = capi.ZoRecorder_Stop(handle)
        if not (finished and self._written):
            raise OSError("the recording {} could not be written in full".format(self.path))

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()

    def __repr__(self):
        state = "stopped" if self._handle is None else "{} steps".format(self.steps)
        return "<Recorder {} ({})>".format(self.path, state)


class Recording:
    """The World's recorder maker and what its step and close do for recorders."""

    def record(self, path, contacts=False):
        """Starts recording the world into the file at path (created or replaced) and returns the
        Recorder: the bodies now, then after each step() the poses of those that moved, and with
        contacts every contact point. Raises OSError when the file cannot be opened."""
        recorder = Recorder(self, path, contacts)
        self._recorders.append(recorder)
        return recorder

    def _record_step(self, dt):
        if dt > 0:
            for recorder in self._recorders:
                recorder._record_step(dt)

    def _stop_recorders(self):
        # a recorder must be stopped while its world lives; a failed write raises after them all
        failure = None
        for recorder in list(self._recorders):
            try:
                recorder.stop()
            except OSError as error:
                failure = failure or error
        if failure is not None:
            raise failure
