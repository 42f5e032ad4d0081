/**
 * Every procedure the pages call, by dotted path. Each family's api file adds
 * its procedures to this interface (declaration merging), so the factory and
 * the plain client are typed without a shared list of all procedures.
 */
// eslint-disable-next-line @typescript-eslint/no-empty-object-type
export interface ProcedureMap {}

export interface Query<Input, Output> {
  kind: 'query';
  input: Input;
  output: Output;
}

export interface Mutation<Input, Output> {
  kind: 'mutation';
  input: Input;
  output: Output;
}

type PathsOfKind<Kind> = {
  [Path in keyof ProcedureMap]: ProcedureMap[Path] extends { kind: Kind } ? Path : never;
}[keyof ProcedureMap];

export type QueryPath = PathsOfKind<'query'>;
export type MutationPath = PathsOfKind<'mutation'>;

export type InputOf<Path extends keyof ProcedureMap> = ProcedureMap[Path] extends {
  input: infer Input;
}
  ? Input
  : never;

export type OutputOf<Path extends keyof ProcedureMap> = ProcedureMap[Path] extends {
  output: infer Output;
}
  ? Output
  : never;

/** Procedures without input may be called with none. */
export type InputArgs<Path extends keyof ProcedureMap> =
  undefined extends InputOf<Path> ? [input?: InputOf<Path>] : [input: InputOf<Path>];
