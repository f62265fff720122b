// Replaced by the rigctld server.
