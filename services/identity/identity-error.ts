/** A refusal of the user pool, answered as `{ __type, message }` with the error name the client reads. */
export class IdentityError extends Error {
  constructor(
    override readonly name: string,
    message: string,
    readonly status = 400,
  ) {
    super(message);
  }
}

export const WRONG_CREDENTIALS = () => new IdentityError('NotAuthorizedException', 'Incorrect username or password.');
export const invalidParameter = (message: string) => new IdentityError('InvalidParameterException', message);
