-- The reference laboratory database: one PostgreSQL database whose schemas stand for the
-- laboratory's three SQL Server databases. Loaded by scripts/pg-cluster.sh (psql -f schema.sql).
\set ON_ERROR_STOP on
SET client_min_messages = warning;

CREATE SCHEMA IF NOT EXISTS laboratory;
CREATE SCHEMA IF NOT EXISTS password;
CREATE SCHEMA IF NOT EXISTS station;

\ir public.sql
\ir password.sql
\ir laboratory.sql
\ir station.sql
