-- The server clock. Tests fix it through clock_override; otherwise it is the wall clock, which
-- moves inside a transaction as SQL Server's getdate() does.
CREATE TABLE public.clock_override (fixed_time timestamp NOT NULL);

CREATE FUNCTION public.getdate() RETURNS timestamp
LANGUAGE sql VOLATILE AS $$
  SELECT COALESCE((SELECT fixed_time FROM public.clock_override LIMIT 1), clock_timestamp()::timestamp)
$$;
