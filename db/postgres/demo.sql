-- Demo data: enough for the engine to send orders as soon as it starts.
\set ON_ERROR_STOP on
\ir demo-password.sql
